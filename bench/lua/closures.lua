local function make(n) local c = n; return function(x) c = c + x; return c end end
local s = 0
for i = 1, 1000000 do local f = make(i); s = s + f(1) + f(2) end
local function compose(f, g) return function(x) return f(g(x)) end end
local inc = function(x) return x + 1 end
local h = compose(inc, compose(inc, inc))
for i = 1, 1000000 do s = s + h(i) end
print(s)
