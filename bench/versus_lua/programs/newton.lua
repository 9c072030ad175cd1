-- Float arithmetic with tests: Newton square roots, a harmonic sum, a count.
local s, h, steps, big = 0.0, 0.0, 0, 0
for i = 1, 100000 do
  local x = i + 0.0
  local r = x
  while r * r - x > 0.000001 * x do
    r = (r + x / r) * 0.5
    steps = steps + 1
  end
  s = s + r
  h = h + 1.0 / x
  if r > 100.0 then big = big + 1 end
end
print(steps .. " " .. big .. " " .. math.floor(s) .. " " .. math.floor(h * 1000000.0))
