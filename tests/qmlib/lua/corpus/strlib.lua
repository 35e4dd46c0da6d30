-- String library: len, sub, lower, upper, char, rep, byte, dump.
local function q(ok, m) print(ok, (string.gsub(tostring(m), "[`']", "'"))) end
local s = "Hello, World"
print(string.len(s), string.len(""), string.len("a\0b"))
print(string.sub(s, 1, 5), string.sub(s, 8), string.sub(s, -5), string.sub(s, -5, -2), string.sub(s, 0))
print(string.sub(s, 5, 1) == "", string.sub(s, 100) == "", string.sub(s, -100, 2), string.sub(s, 3, 3), string.sub(s, 2, 100))
print(string.sub(12345, 2, 3), string.sub("abc", 2.7))
print(string.lower(s), string.upper(s), string.upper("a1!z"), string.lower(""))
print(string.char(72, 105), string.char(), string.len(string.char(0, 255)))
q(pcall(string.char, 256))
q(pcall(string.char, -1))
q(pcall(string.char, "x"))
print(string.rep("ab", 3), string.rep("x", 0) == "", string.rep("", 5) == "", string.rep("x", -1) == "")
print(string.len(string.rep("abc", 1000)))
print(string.byte("A"), string.byte("abc", 2), string.byte("abc", -1), string.byte("abc", 10), string.byte(""))
q(pcall(string.len))
q(pcall(string.sub))
q(pcall(string.sub, "x"))
q(pcall(string.rep, "x"))
q(pcall(string.upper, {}))
q(pcall(string.byte, "abc", "x"))
local function sq(x) return x * x end
local d = string.dump(sq)
print(type(d), string.len(d) > 0)
local sq2 = loadstring(d)
print(sq2(12))
local function withup() return 1 end
print(loadstring(string.dump(withup))())
q(pcall(string.dump, print))
q(pcall(string.dump))
print(string.len(string.rep("a", 5000) .. string.rep("b", 5000)))
local parts = {}
local acc = ""
for i = 1, 26 do acc = acc .. string.char(64 + i) end
print(acc, string.lower(acc))
print("a\0b" == "a\0b", "a\0b" < "a\0c", string.len("a\0b" .. "\0"))
