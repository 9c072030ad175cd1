-- A 1 MiB byte buffer: filled, XORed with a 16-byte key, checksummed (Adler-32 style).
local n = 1048576
local b, key = {}, {}
for i = 0, 15 do key[i] = (i * 37 + 11) & 255 end
local seed = 7
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  b[i] = (seed >> 16) & 255
end
for i = 0, n - 1 do
  b[i] = b[i] ~ key[i & 15]
end
local a1, a2 = 1, 0
for i = 0, n - 1 do
  a1 = (a1 + b[i]) % 65521
  a2 = (a2 + a1) % 65521
end
print(a1 .. " " .. a2)
