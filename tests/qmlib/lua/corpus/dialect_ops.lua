-- Operators, literals and loop statements of the engine's dialect.
print(6 & 3, 6 | 3, 6 ^ 3, 1 << 31, 1 << 32, 2147483648 >> 31)
print(-1 & 255, 4294967296 | 0, 2.9 | 0, 255 >> 4, 1 << 0)
print(0xff, 0xFFFFFFFF, 0x10 + 1, 0xABCDEF, 0x7fffffff)
local x = 12345
print(x & 0xFFFFFFFF, x & 0xff, x | 0x10000)
print(1 + 2 & 3, -1 & 3, 2 ^ 3 ^ 1, 5 & 3 ^ 1, 1 << 4 >> 2)
print(pcall(function() return "3" & 1 end))
print(pcall(function() local t = {}; return t | 1 end))
print("3" + 1)
print(pcall(function() return "3" ^ 1 end))
__pow = function(a, b) return "pow " .. a .. " " .. b end
print("3" ^ 1, "2" ^ "5")
__pow = nil
print("\x41\x62c", string.byte("\x4"), "\xz")
local acc = ""
for i = 1, 3 do for j = 1, 3 do if j == 2 then continue 2 end acc = acc .. i .. j .. " " end end
print(acc)
acc = ""
for i = 1, 3 do for j = 1, 3 do if i == 2 and j == 2 then break 2 end acc = acc .. i .. j .. " " end end
print(acc)
acc = ""
local i = 0
while i < 5 do i = i + 1; if i == 3 then continue end acc = acc .. i end
print(acc)
acc = ""
local k = 0
repeat k = k + 1; if k == 2 then continue end acc = acc .. k until k >= 4
print(acc)
acc = ""
for key, v in ipairs({"a", "b", "c", "d"}) do if v == "b" then continue end if v == "d" then break end acc = acc .. v end
print(acc)
acc = ""
for a = 1, 2 do for b = 1, 2 do for c = 1, 2 do if c == 2 then continue 3 end acc = acc .. a .. b .. c .. " " end end end
print(acc)
local fs = {}
for n = 1, 3 do local v = n * 10; fs[n] = function() return v end; if n == 2 then continue end end
print(fs[1](), fs[2](), fs[3]())
local function bad(code, msg)
  local f, e = loadstring(code, "=c")
  print(f == nil, string.find(e, msg, 1, true) ~= nil)
end
bad("while true do break 0 end", "c:1: loop block number out of range")
bad("while true do break 101 end", "c:1: loop block number out of range")
bad("while true do break 1.5 end", "c:1: loop block number must be integer")
bad("continue", "c:1: no loop to continue")
bad("while true do break 2 end", "c:1: no loop to break")
bad("local continue = 1", "c:1:")
