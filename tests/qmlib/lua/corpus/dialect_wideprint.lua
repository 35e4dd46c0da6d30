print(L"a\x263Ab", 1)
print(L"\xe9", "x")
