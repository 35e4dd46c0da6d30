-- Wide strings in the base, string and table libraries.
print(L"a" == L"a", L"a" == "a", type(L"a"))
local t = {}
t[L"a"] = 1
t["a"] = 2
print(t[L"a"], t["a"])
print(L"12" + 1, tonumber(L" 12"), tonumber(L"0x10"), tonumber(L"-0x10"), tonumber(L"0x1.8p1"), tonumber(L"0x1p1"))
print(tostring(towstring(42)), type(towstring(42)), string.len(tostring(towstring(""))), type(towstring("")))
print(pcall(towstring, true))
print(pcall(towstring))
print(string.byte(tostring(L"\x263A")))
print(tostring(L"a" .. 1), type(L"a" .. 1))
print(pcall(function() return "a" .. L"b" end))
print(pcall(function() return L"a" .. "b" end))
print(towstring(nil), towstring(L"w"), L"wide", 1)
print(string.byte(tostring(towstring("\200"))), string.format("%Q", towstring("\200")))
print(string.sub(tostring(towstring({})), 1, 7), string.sub(tostring(towstring(print)), 1, 10))
print(pcall(string.upper, L"x"))
print(pcall(table.concat, {L"x"}))
print(tonumber(L"ff", 16), tonumber(L"z", 36), tonumber(L"12", 10))
print(pcall(function() return L"ab" < L"b" end))
print(L"" == L"", tostring(L"") == "", string.len(tostring(L"abc")))
print(towstring(12.5) == L"12.5", towstring("xy") == L"xy")
print(string.unpack(string.pack("<wA", 12), "<wA2"))
print(pcall(string.pack, "wA", {}))
local k = {}
for i = 1, 3 do k[towstring(i)] = i end
print(k[L"1"], k[L"2"], k[L"3"], k["1"])
