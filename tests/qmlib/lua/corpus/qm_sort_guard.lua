-- table.sort with an inconsistent order function never loses elements: it
-- either finishes or raises "invalid order function for sorting".
local seed = 7
local function rnd(n)
  seed = seed * 69069 + 12345
  seed = seed - 4294967296 * tonumber(string.format("%d", seed / 4294967296))
  local v = tonumber(string.format("%d", seed / 65536))
  return v - n * tonumber(string.format("%d", v / n)) + 1
end
local errors, holes, lost, grown = 0, 0, 0, 0
for iter = 1, 300 do
  local t, count = {}, {}
  local n = rnd(60)
  for i = 1, n do t[i] = rnd(10); count[t[i]] = (count[t[i]] or 0) + 1 end
  local ok, e = pcall(table.sort, t, function(a, b) return rnd(2) == 1 end)
  if not ok then
    errors = errors + 1
    assert(string.find(e, "invalid order function for sorting", 1, true))
  end
  for i = 1, n do
    local v = t[i]
    if v == nil then holes = holes + 1 else count[v] = count[v] - 1 end
  end
  for v, c in pairs(count) do if c ~= 0 then lost = lost + 1 end end
  if t[n + 1] ~= nil then grown = grown + 1 end
end
print("errors raised", errors > 0, "holes", holes, "lost", lost, "grown", grown)
