local t = {1, 2, x = "a"}
function t:f(a, ...) return a .. arg.n end
print(t:f("b", 1, 2))
