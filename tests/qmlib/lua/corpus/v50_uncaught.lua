-- An error that nobody catches ends the runner with status 1.
print("before")
local t = nil
print(t.field)
print("never")
