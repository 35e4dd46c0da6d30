local t = {}
for i = 1, 2000000 do t[i] = i end
local h = {}
for i = 1, 200000 do h["k" .. i] = i end
local s = 0
for r = 1, 5 do
  for i = 1, 2000000 do s = s + t[i] end
  for i = 1, 200000 do s = s + h["k" .. i] end
end
local n = {}
for i = 1, 300000 do table.insert(n, i) end
print(s, table.getn(n))
