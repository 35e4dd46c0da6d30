-- Table sizes as Lua 5.0 keeps them: the "n" field, then the explicit size, then counting.
local t = {1, 2, 3}
print(table.getn(t))
t[5] = 5
print(table.getn(t))
local withn = {n = 10, 1, 2}
print(table.getn(withn))
table.insert(withn, "x")
print(withn.n, withn[11])
print(table.remove(withn), withn.n)
local s = {"a", "b", "c", "d"}
table.setn(s, 2)
print(table.getn(s), rawget(s, "n"))
table.insert(s, "z")
print(table.getn(s), s[3])
print(unpack({n = 2, "p", "q", "r"}))
print(unpack(s))
local big = {}
table.setn(big, 5)
print(table.getn(big), table.concat({n = 2, "a", "b", "c"}, ","))
local holes = {1, 2, nil, 4}
print(table.getn(holes))
local cnt = 0
table.foreachi({n = 3, 1, 2, 3, 4}, function() cnt = cnt + 1 end)
print(cnt)
local sorted = {n = 3, 3, 2, 1, 0}
table.sort(sorted)
print(sorted[1], sorted[2], sorted[3], sorted[4])
print(pcall(table.setn, {}, "x"))
print(pcall(table.setn, 1, 1))
