-- Allocation-heavy work across collections: the results must survive.
local keep = {}
for i = 1, 20000 do
  local t = {i, tostring(i), {i}}
  if i - 1000 * tonumber(string.format("%d", i / 1000)) == 0 then keep[table.getn(keep) + 1] = t end
end
print(table.getn(keep), keep[1][2], keep[20][3][1])
collectgarbage()
local s = 0
for i, t in ipairs(keep) do s = s + t[1] + t[3][1] end
print(s)
local strs = {}
for i = 1, 5000 do strs[i] = string.rep("x", 10) .. i end
collectgarbage()
print(strs[1], strs[5000], string.len(table.concat(strs)))
local ring = {}
for i = 1, 100 do ring[i] = {prev = ring[i - 1]} end
ring[1].prev = ring[100]
ring = nil
collectgarbage()
local function closures(n) local fs = {} for i = 1, n do local v = i; fs[i] = function() return v end end return fs end
local fs = closures(3000)
collectgarbage()
print(fs[1](), fs[3000]())
local co = {}
for i = 1, 200 do co[i] = coroutine.create(function(a) local b = coroutine.yield(a * 2); return b + 1 end) end
collectgarbage()
local total = 0
for i = 1, 200 do local _, v = coroutine.resume(co[i], i); total = total + v end
collectgarbage()
for i = 1, 200 do local _, v = coroutine.resume(co[i], i); total = total + v end
print(total)
local big = {}
for i = 1, 100000 do big[i] = i end
for i = 1, 100000 do big[i] = nil end
collectgarbage()
print(next(big))
local weak = setmetatable({}, {__mode = "v"})
for i = 1, 100 do weak[i] = {} end
collectgarbage()
local alive = 0
for k, v in pairs(weak) do alive = alive + 1 end
print("weak values alive", alive)
local cache = setmetatable({}, {__mode = "k"})
local held = {}
for i = 1, 50 do local k = {}; cache[k] = i; if i <= 5 then held[i] = k end end
collectgarbage()
alive = 0
for k, v in pairs(cache) do alive = alive + 1 end
print("weak keys alive", alive)
local acc = ""
for i = 1, 3000 do acc = acc .. "ab" end
print(string.len(acc))
