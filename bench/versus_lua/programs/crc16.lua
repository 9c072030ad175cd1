-- CRC-16/CCITT over a 512 KiB byte buffer from a 256-entry table, then the same bytes
-- walked as tag-length-value records from 16 starting points.
local tab = {}
for i = 0, 255 do
  local c = i << 8
  for _ = 1, 8 do
    if c & 0x8000 ~= 0 then c = ((c << 1) ~ 0x1021) & 0xFFFF
    else c = (c << 1) & 0xFFFF end
  end
  tab[i] = c
end
local n = 524288
local b = {}
local seed = 12345
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  b[i] = (seed >> 16) & 255
end
local crc = 0xFFFF
for _ = 1, 4 do
  for i = 0, n - 1 do
    crc = ((crc << 8) & 0xFFFF) ~ tab[((crc >> 8) ~ b[i]) & 255]
  end
end
local tags, total = 0, 0
for j = 0, 15 do
  local pos = j
  while pos + 1 < n do
    if b[pos] & 0x1F == 0x1F then tags = tags + 1 end
    total = total + b[pos + 1]
    pos = pos + 2 + b[pos + 1]
  end
end
print(crc .. " " .. tags .. " " .. total)
