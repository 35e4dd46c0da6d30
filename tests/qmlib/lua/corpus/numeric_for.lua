-- Numeric and generic for loops.
local n = 0
for i = 1, 1000000 do n = n + 1 end
print(n)
local last
for i = 0, 1, 0.1 do last = i end
print(string.format("%.1f", last))
local steps = {}
for i = 5, 1, -1 do steps[table.getn(steps) + 1] = i end
print(table.concat(steps, " "))
local calls = 0
local function lim() calls = calls + 1; return 3 end
for i = 1, lim() do end
print("limit evaluated", calls)
for i = 1, 3 do local i = i * 10; steps[i / 10] = i end
print(steps[1], steps[2], steps[3])
local cnt = 0
for i = 3, 1 do cnt = cnt + 1 end
for i = 1, 3, -1 do cnt = cnt + 1 end
print("empty loops", cnt)
for i = -3, -1 do cnt = cnt + i end
print(cnt)
for i = 1.5, 3.5 do cnt = cnt + i end
print(cnt)
local t = {10, 20, 30}
local acc = {}
for i, v in ipairs(t) do acc[table.getn(acc) + 1] = i .. ":" .. v end
print(table.concat(acc, ","))
local function iter(s, c) if c < s then return c + 1, (c + 1) * 2 end end
for a, b in iter, 4, 0 do acc[table.getn(acc) + 1] = a .. "/" .. b end
print(table.concat(acc, ","))
local nested = 0
for i = 1, 10 do for j = i, 10 do nested = nested + 1 end end
print(nested)
local w = 0
for i = 1, 10 do
  if i > 5 then break end
  w = w + i
end
print(w)
local keys = {}
for k in pairs({a = 1, b = 2}) do keys[table.getn(keys) + 1] = k end
table.sort(keys)
print(table.concat(keys))
local function range(from, to) return function(_, i) if i < to then return i + 1 end end, nil, from - 1 end
local rs = ""
for i in range(3, 6) do rs = rs .. i end
print(rs)
q = nil
