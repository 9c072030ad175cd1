-- Int64 and float arithmetic: a 64-bit generator and a running mean.
local x, d, m = 1, 0.0, 0
for i = 1, 500000 do
  x = x * 6364136223846793005 + 1442695040888963407
  m = m + (x >> 40)
  d = d + (x & 65535) / 65536.0
end
print(x .. " " .. m .. " " .. math.floor(d))
