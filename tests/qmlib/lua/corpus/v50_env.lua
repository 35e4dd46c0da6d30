-- Environments with __fenv, finalizers of proxies, gcinfo, dofile and loadfile.
local prot = {__fenv = "protected", print = print}
local f = loadstring("return 1")
setfenv(f, prot)
print(getfenv(f))
print(pcall(setfenv, f, {}))
local function make()
  local p = newproxy(true)
  getmetatable(p).__gc = function() print("collected") end
end
make()
collectgarbage()
print("after collect")
local count, threshold = gcinfo()
print(type(count), threshold >= count)
collectgarbage(1000000)
local c2, t2 = gcinfo()
print(t2)
collectgarbage()
local m = dofile("modules/mod_a.lua")
print(m.name, mod_a_loads)
local chunk = loadfile("modules/mod_a.lua")
print(type(chunk), chunk().name, mod_a_loads)
print(pcall(dofile, "modules/mod_bad.lua"))
print(loadfile("modules/mod_bad.lua"))
local g = function() return x_global end
setfenv(g, {x_global = "from env"})
print(g(), x_global)
local function level2() return getfenv(2) end
local function level1() local e = level2(); return e end
local function tail1() return level2() end
local env1 = {getfenv = getfenv}
setfenv(level1, env1)
print(level1() == env1)
print(pcall(tail1))
