-- require with LUA_PATH, _LOADED and _REQUIREDNAME.
LUA_PATH = "modules/?.lua;modules/?"
print(type(_LOADED))
local m = require("mod_a")
print(m.name, m.required_as, _REQUIREDNAME)
print(require("mod_a") == m, mod_a_loads)
print(require("mod_b"), _LOADED.mod_b)
local ok, e = pcall(require, "no_such_module")
print(ok, e)
ok, e = pcall(require, "mod_bad")
print(ok, string.find(e, "^error loading package `mod_bad' %(") ~= nil)
_LOADED = nil
print(pcall(require, "mod_a"))
