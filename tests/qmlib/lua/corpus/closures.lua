-- Closures and upvalues.
local function mk()
  local n = 0
  local function inc() n = n + 1 return n end
  local function get() return n end
  local function reset() n = 0 end
  return inc, get, reset
end
local inc, get, reset = mk()
inc(); inc()
print(get())
reset()
print(get(), inc())
local inc2, get2 = mk()
inc2()
print(get(), get2())
local fs = {}
local i = 1
while i <= 3 do local j = i; fs[i] = function() return j end; i = i + 1 end
print(fs[1](), fs[2](), fs[3]())
local gs = {}
local k = 0
repeat local m = k * 10; gs[k] = function() m = m + 1; return m end; k = k + 1 until k == 3
print(gs[0](), gs[0](), gs[1](), gs[2]())
local function outer()
  local x = "outer"
  return function()
    local y = x .. "+mid"
    return function() return y .. "+inner", x end
  end
end
print(outer()()())
local function adder(a) return function(b) return function(c) return a + b + c end end end
print(adder(1)(2)(3))
local shared
do
  local v = 1
  shared = {get = function() return v end, set = function(x) v = x end}
end
shared.set(5)
print(shared.get())
local hs = {}
for idx = 1, 3 do local val = idx * idx; hs[idx] = function() val = val + 1; return val end end
print(hs[1](), hs[1](), hs[2](), hs[3]())
local function counter_gen()
  local count = 0
  return function() count = count + 1; return count end
end
local list = {}
for n = 1, 5 do list[n] = counter_gen() end
for n = 1, 5 do for r = 1, n do list[n]() end end
print(list[1](), list[3](), list[5]())
local function fib_memo()
  local memo = {}
  local function fib(n)
    if n < 2 then return n end
    if memo[n] then return memo[n] end
    local r = fib(n - 1) + fib(n - 2)
    memo[n] = r
    return r
  end
  return fib
end
print(fib_memo()(80))
local param = function(p) return function() p = p * 2; return p end end
local dbl = param(3)
print(dbl(), dbl(), dbl())
local function self_ref()
  local f
  f = function(n) if n == 0 then return "done" end return f(n - 1) end
  return f
end
print(self_ref()(50))
