-- stdin
-- The runner reads the program from standard input when it is given no file.
print("read from stdin", type(arg), arg.n)
print(pcall(error, "positioned"))
local ok, e = pcall(function() error("here") end)
print(e)
print(_VERSION)
local big = {}
table.setn(big, 100000000)
print(pcall(unpack, big))
local P = setmetatable({}, {__pow = function(a, b) return "pow meta" end})
print(P ^ 2, pcall(function() return {} ^ 2 end))
