-- Number keys far outside the int range, and NaN, index tables safely.
local t = {1, 2, 3}
print(t[66666666666666666666663], t[2], t[-1e300], t[1e300])
t[1e30] = "big"
print(t[1e30], t[1e30 + 1])
local nan = 0 / 0
print(pcall(function() t[nan] = 1 end))
for i = 1, 66666666666666666666663 do t.last = i break end
print(t.last)
