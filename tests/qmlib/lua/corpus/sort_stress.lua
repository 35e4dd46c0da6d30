-- table.sort on larger inputs, with comparators, duplicates and bad order functions.
local function q(ok, m) print(ok, (string.gsub(tostring(m), "[`']", "'"))) end
local function pseudo(n)
  local t = {}
  local x = 17
  for i = 1, n do
    x = x * 31 + 7
    if x > 1000003 then x = x - 1000003 * tonumber(string.format("%d", x / 1000003)) end
    t[i] = x
  end
  return t
end
local function sorted(t, lt)
  lt = lt or function(a, b) return a < b end
  for i = 2, table.getn(t) do if lt(t[i], t[i - 1]) then return false end end
  return true
end
for _, n in ipairs({2, 3, 4, 5, 10, 100, 1000, 5000}) do
  local t = pseudo(n)
  table.sort(t)
  local d = pseudo(n)
  table.sort(d, function(a, b) return a > b end)
  print(n, sorted(t), sorted(d, function(a, b) return a > b end), t[1], d[1])
end
local dup = {}
for i = 1, 300 do dup[i] = tonumber(string.sub(tostring(i * 7), -1)) end
table.sort(dup)
print(sorted(dup), dup[1], dup[300])
local same = {}
for i = 1, 100 do same[i] = 5 end
table.sort(same)
print(sorted(same), same[50])
local strs = {}
for i = 1, 200 do strs[i] = "s" .. (i * 37) end
table.sort(strs)
print(sorted(strs), strs[1], strs[200])
local recs = {}
for i = 1, 50 do recs[i] = {key = 50 - i, id = i} end
table.sort(recs, function(a, b) return a.key < b.key end)
print(recs[1].id, recs[50].id)
q(pcall(table.sort, pseudo(100), function(a, b) return true end))
local lt_calls = 0
table.sort(pseudo(64), function(a, b) lt_calls = lt_calls + 1; return a < b end)
print("comparisons", lt_calls)
local mixed = {3, 1, "2"}
q(pcall(table.sort, mixed))
local ok = pcall(table.sort, pseudo(50), function(a, b) error("cmp fails") end)
print(ok)
