-- Integer modular arithmetic: modular powers by squaring, summed modulo a prime.
local m, s = 1000000007, 0
for i = 1, 30000 do
  local b, e, r = i, 1000003, 1
  while e > 0 do
    if e % 2 == 1 then r = r * b % m end
    b = b * b % m
    e = e // 2
  end
  s = (s + r) % m
end
print(s)
