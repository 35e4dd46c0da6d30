for i = 1, 3 do
  if i == 2 then break end
end
while false do end
repeat local x = 1 until x
