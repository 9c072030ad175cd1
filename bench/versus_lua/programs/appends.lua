-- A text built one character at a time, the Lua way: pieces joined once at the end.
local parts = {}
for i = 1, 600000 do
  parts[#parts + 1] = string.char(65 + i % 26)
end
local s = table.concat(parts)
local sum = 0
for i = 1, 100 do
  sum = sum + s:byte(i * 5000)
end
print(#s .. " " .. sum .. " " .. s:sub(1000, 1007))
