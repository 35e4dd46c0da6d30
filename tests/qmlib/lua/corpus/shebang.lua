#!/usr/bin/env qmlua
-- A first line starting with # is skipped; line numbers still count it.
print("after shebang")
print(pcall(error, "x"))
local ok, e = pcall(function() error("where") end)
print(e)
