local function step(x, y, d)
  x = x + d
  y = y ~ x
  if y > x then y = y - x end
  return x, y
end
local a, b = 0, 0
for i = 1, 2000000 do
  a, b = step(a, b, i & 15)
end
print(a .. " " .. b)
