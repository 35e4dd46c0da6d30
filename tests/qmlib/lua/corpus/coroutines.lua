-- Coroutines: create, resume, yield, status, wrap, errors.
local function q(ok, m) print(ok, (string.gsub(tostring(m), "[`']", "'"))) end
local co = coroutine.create(function(a, b)
  print("start", a, b)
  local c = coroutine.yield(a + b)
  print("got", c)
  local d, e = coroutine.yield(c * 2)
  print("got", d, e)
  return "done", d + e
end)
print(type(co), coroutine.status(co))
print(coroutine.resume(co, 1, 2))
print(coroutine.status(co))
print(coroutine.resume(co, 10))
print(coroutine.resume(co, 3, 4))
print(coroutine.status(co))
print(coroutine.resume(co))
print(coroutine.resume(co))
local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end return "end" end)
print(gen(), gen(), gen(), gen())
q(pcall(gen))
local function range(n)
  return coroutine.wrap(function() for i = 1, n do coroutine.yield(i, i * i) end end)
end
for i, sq in range(4) do print("range", i, sq) end
local bad = coroutine.create(function() error("oops") end)
q(coroutine.resume(bad))
print(coroutine.status(bad))
local badt = coroutine.create(function() error({code = 1}) end)
local okt, et = coroutine.resume(badt)
print(okt, type(et), et.code)
local wbad = coroutine.wrap(function() error("wrapped") end)
q(pcall(wbad))
local self
self = coroutine.create(function() print("inside", coroutine.status(self)) end)
coroutine.resume(self)
print(coroutine.status(self))
q(pcall(coroutine.yield, 1))
q(pcall(coroutine.resume, 1))
q(pcall(coroutine.create, 1))
q(pcall(coroutine.status, nil))
local nested = coroutine.create(function()
  local inner = coroutine.create(function() coroutine.yield("inner1"); return "inner2" end)
  local _, v1 = coroutine.resume(inner)
  coroutine.yield("outer got " .. v1)
  local _, v2 = coroutine.resume(inner)
  return "outer got " .. v2
end)
print(coroutine.resume(nested))
print(coroutine.resume(nested))
local acc = {}
local producer = coroutine.create(function() for _, w in ipairs({"a", "b", "c"}) do coroutine.yield(w) end end)
while true do
  local ok, w = coroutine.resume(producer)
  if not w then break end
  acc[table.getn(acc) + 1] = w
end
print(table.concat(acc), coroutine.status(producer))
local across = coroutine.create(function() local t = setmetatable({}, {__index = function() return coroutine.yield("from meta") end}); return t.x end)
q(coroutine.resume(across))
local inpcall = coroutine.create(function() return pcall(coroutine.yield, "y") end)
q(coroutine.resume(inpcall))
local many = coroutine.wrap(function() local t = {} for i = 1, 100 do t[i] = i end coroutine.yield(unpack(t)) end)
local r = {many()}
print(table.getn(r), r[1], r[100])
local loops = 0
local ping = coroutine.wrap(function() while true do loops = loops + 1; coroutine.yield() end end)
for i = 1, 1000 do ping() end
print(loops)
