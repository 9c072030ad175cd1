-- A long hexadecimal text: built with string.format and table.concat, walked in pairs
-- with sub and tonumber, and character by character with byte.
local parts = {}
for i = 0, 99999 do parts[#parts + 1] = string.format("%02X", (i * 7) & 255) end
local s = table.concat(parts)
local n, sum = #s, 0
local i = 1
while i < n do
  local t = s:sub(i, i + 1)
  sum = sum + tonumber(t, 16)
  i = i + 2
end
local digits = 0
for i = 1, #s do
  local c = s:byte(i)
  if c >= 48 and c <= 57 then digits = digits + 1 end
end
print(n .. " " .. sum .. " " .. digits)
