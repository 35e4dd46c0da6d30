-- string.gfind iteration.
for w in string.gfind("one two  three", "%a+") do print(w) end
for k, v in string.gfind("a=1, b=2, c=3", "(%w+)=(%w+)") do print(k, v) end
local n = 0
for e in string.gfind("abc", "") do n = n + 1 end
print("empty matches", n)
for p in string.gfind("hello", "()l") do print("pos", p) end
local it = string.gfind("x1y22z333", "%d+")
print(it(), it(), it(), it())
print(pcall(string.gfind, nil, "x"))
print(pcall(string.gfind, "x"))
for a in string.gfind("aaa", "a-") do print("lazy", a == "") end
