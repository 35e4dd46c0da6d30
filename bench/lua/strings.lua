local parts = {}
for i = 1, 200000 do parts[i] = "item" .. i end
local s = table.concat(parts, ",")
local acc = ""
for i = 1, 20000 do acc = acc .. "x" end
local r, n = string.gsub(s, "item(%d+)", "<%1>")
local m = 0
for w in string.gfind(s, "%d+") do m = m + 1 end
local f = 0
for i = 1, 200000 do if string.find(parts[i], "99", 1, true) then f = f + 1 end end
print(string.len(s), string.len(acc), string.len(r), n, m, f, string.format("%5.2f", 3.14159))
