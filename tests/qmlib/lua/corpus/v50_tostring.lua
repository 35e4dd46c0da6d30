-- The text forms of values.
local function form(v) local s = tostring(v); return (string.gsub(s, "0x%x+", "ADDR")) end
print(form({}), form(print), form(form), form(coroutine.create(form)))
print(tostring({}) ~= tostring({}), tostring(print) == tostring(print))
print(string.find(tostring({}), "^table: 0x%x+$") ~= nil)
print(tostring(1), tostring(-1.5), tostring(1e15), tostring(123456789012345), tostring(0.1), tostring(1/0))
print(10 / 2, 3 .. "", 1e-300 * 1e-300)
local t = {}
print(tostring(t) == "table: " .. string.sub(tostring(t), 8))
print(type(newproxy), type(newproxy(true)), getmetatable(newproxy(true)) ~= nil)
print(string.sub(tostring(newproxy()), 1, 10))
print(gcinfo() > 0)
