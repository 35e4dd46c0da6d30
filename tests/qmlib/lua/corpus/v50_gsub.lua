-- gsub in Lua 5.0: a function result that is not a string removes the match.
print(string.gsub("a1b2", "%d", function() end))
print(string.gsub("a1b2", "%d", function(d) return {} end))
print(string.gsub("a1b2", "%d", function(d) return d + 1 end))
print(string.gsub("x", "x", "%"))
print(string.gsub("hello", "(l)(l)", "%2%1"))
print(pcall(string.gsub, "abc", "(a)", "%2"))
print(string.gsub("abc", "", "%%"))
print(string.gsub("a b c", " ", "", 1))
