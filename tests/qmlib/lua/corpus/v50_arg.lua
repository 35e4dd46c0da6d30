-- args: one two 3
-- The stand-alone runner's `arg' table and Lua 5.0 vararg functions.
print(arg[0], arg[1], arg[2], arg[3], arg[4], arg.n)
print(type(arg[-1]))
local function va(...) return arg.n, arg[1], arg[2], arg[3] end
print(va())
print(va(1, nil, 3))
local function first(a, ...) return a, arg.n end
print(first("x", "y", "z"))
local function pass(...) return unpack(arg) end
print(pass(4, 5, 6))
local function count(...) return table.getn(arg) end
print(count(1, 2), count())
