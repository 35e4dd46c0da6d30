-- Literals, comments and long strings.
print(1, 1.5, .5, 3., 1e3, 1E-2, 2.5e+1, 007)
print("double", 'single', "esc\tand\\", 'q"q', "q'q")
print("\97\98\099", "a\
b")
print(string.len("\0\1\255"), string.byte("\255"), string.byte("\0"))
print("\a\b\f\v\r" == string.char(7, 8, 12, 11, 13))
local long = [[
first line
second "quoted" 'line']]
print(long)
print([[no newline]], [[]])
--[[ a block
comment ]] print("after block comment")
-- a line comment print("hidden")
print(100000000000000, 1e15, 123456789012, 0.1, 1/3, -0.5)
print(12345678901234567890, 1e300 * 1e10, -1e300 * 1e10)
print(3 == 3.0, "3" == 3, 0.1 + 0.2 == 0.3, 0.1 + 0.2)
local x = 5; local y = 6; print(x + y)
