local s = L"wide" .. 1
local n = 0xff & 3 | 4 << 2 >> 1 ^ 7
for i = 1, 2 do for j = 1, 2 do continue 2 end end
