-- Functions, closures, upvalues, recursion, tail calls.
local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
print(fact(5), fact(10), fact(20))
local function counter()
  local c = 0
  return function() c = c + 1; return c end
end
local c1, c2 = counter(), counter()
print(c1(), c1(), c1(), c2())
local function pair()
  local v = 0
  local function get() return v end
  local function set(x) v = x end
  return get, set
end
local get, set = pair()
set(42); print(get())
set("s"); print(get())
local fs = {}
for i = 1, 3 do local j = i; fs[i] = function() return j * 10 end end
print(fs[1](), fs[2](), fs[3]())
local k = 1
local function addk(x) return x + k end
k = 100
print(addk(1))
local function tail(n, acc) if n == 0 then return acc end return tail(n - 1, acc + 1) end
print(tail(100000, 0))
local function deep(n) if n == 0 then return 0 end return 1 + deep(n - 1) end
print(deep(1000))
local obj = {name = "obj"}
function obj.plain(x) return x end
function obj:method(x) return self.name .. x end
print(obj.plain(3), obj:method("!"), obj.method(obj, "?"))
local a = {b = {c = {}}}
function a.b.c.f() return "abc" end
function a.b.c:g() return self == a.b.c end
print(a.b.c.f(), a.b.c:g())
local function many(a, b, c) return c, b, a end
print(many(1, 2, 3), many(1), many(1, 2, 3, 4))
local function mutual(n) if n == 0 then return "even" end return (function(m) if m == 0 then return "odd" end return mutual(m - 1) end)(n - 1) end
print(mutual(10), mutual(7))
print(type(print), type(fact), type(nil), type({}), type("x"), type(2), type(true))
local function id(x) return x end
print(id(id)(5), id{1}[1], id"str")
local nested = function() return function() return function() return "deep" end end end
print(nested()()())
local shared = 0
local function inc() shared = shared + 1 end
local function dec() shared = shared - 1 end
inc(); inc(); dec(); inc()
print(shared)
