local s = 0
for i = 1, 20000000 do s = s + i * 2 - 1 end
local j, w = 0, 0
while j < 5000000 do j = j + 1; w = w + j / 2 end
print(s, w)
