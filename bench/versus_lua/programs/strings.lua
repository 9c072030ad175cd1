local parts = ""
for i = 1, 100000 do
  parts = parts .. string.char(65 + i % 26)
end
check(#parts == 100000)
