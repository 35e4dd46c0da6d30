-- Table library: insert, remove, sort, concat, foreach, foreachi, getn.
local function q(ok, m) print(ok, (string.gsub(tostring(m), "[`']", "'"))) end
local function show(t) local parts = {} for i = 1, table.getn(t) do parts[i] = tostring(t[i]) end return "{" .. table.concat(parts, ",") .. "}" end
local t = {}
table.insert(t, "a"); table.insert(t, "b"); table.insert(t, 1, "c"); table.insert(t, 2, "d")
print(show(t), table.getn(t))
print(table.remove(t), show(t))
print(table.remove(t, 1), show(t))
print(table.remove(t, 2), show(t))
print(table.remove(t), show(t))
print(table.remove(t), show(t), table.getn(t))
print(table.remove({}), table.getn({}), table.getn({1, 2, 3}))
q(pcall(table.insert, 1, 2))
q(pcall(table.getn, "x"))
print(table.concat({1, 2, 3}), table.concat({1, 2, 3}, ", "), table.concat({"a", "b", "c"}, "-", 2), table.concat({"a", "b", "c"}, "", 1, 2))
print(table.concat({}) == "", table.concat({}, "x") == "", table.concat({"x"}, ", "))
q(pcall(table.concat, nil))
local big = {}
for i = 1, 300 do big[i] = string.rep("x", 10) end
print(string.len(table.concat(big, ";")))
local nums = {5, 2, 8, 1, 9, 3, 7, 4, 6, 0}
table.sort(nums)
print(show(nums))
table.sort(nums, function(a, b) return a > b end)
print(show(nums))
local words = {"pear", "apple", "fig", "banana", "cherry"}
table.sort(words)
print(show(words))
table.sort(words, function(a, b) return string.len(a) < string.len(b) end)
print(words[1], words[5])
local sorted = {}
for i = 1, 200 do sorted[i] = tonumber(string.sub(tostring(i * 7919 * 31 + 17), -4)) end
table.sort(sorted)
local ok = true
for i = 2, 200 do if sorted[i - 1] > sorted[i] then ok = false end end
print("sorted 200", ok, sorted[1], sorted[200])
table.sort({})
table.sort({1})
local two = {2, 1}; table.sort(two); print(show(two))
local three = {3, 1, 2}; table.sort(three); print(show(three))
q(pcall(table.sort, {1, "x", 2}))
q(pcall(table.sort, {3, 2, 1}, 1))
local objs = {}
for i = 1, 10 do objs[i] = {v = 11 - i} end
table.sort(objs, function(a, b) return a.v < b.v end)
print(objs[1].v, objs[10].v)
local visited = {}
print(table.foreachi({"a", "b", "c"}, function(i, v) visited[i] = v end), show(visited))
print(table.foreachi({"a", "b", "c"}, function(i, v) if v == "b" then return i end end))
local keys = {}
table.foreach({x = 1, y = 2}, function(k, v) keys[table.getn(keys) + 1] = k .. v end)
table.sort(keys)
print(show(keys))
print(table.foreach({x = 1}, function(k, v) return k .. "!" end))
q(pcall(table.foreach, {}, 1))
q(pcall(table.foreachi, nil, print))
local holes = {1, 2, 3}
table.insert(holes, 1, 0)
print(show(holes))
