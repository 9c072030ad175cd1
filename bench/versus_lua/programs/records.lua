-- Record fields updated in a loop: particles bouncing in a box.
local function step(t)
  t.x = t.x + t.vx
  t.y = t.y + t.vy
  if t.x < 0 or t.x > 10000 then t.vx = -t.vx end
  if t.y < 0 or t.y > 10000 then t.vy = -t.vy end
end

local p = {x = 10, y = 20, vx = 7, vy = 13}
local q = {x = 5000, y = 100, vx = -11, vy = 3}
local hits = 0
for i = 1, 300000 do
  p.x = p.x + p.vx; p.y = p.y + p.vy
  if p.x < 0 or p.x > 10000 then p.vx = -p.vx; hits = hits + 1 end
  if p.y < 0 or p.y > 10000 then p.vy = -p.vy; hits = hits + 1 end
  step(q)
end
print(p.x .. " " .. p.y .. " " .. q.x .. " " .. q.y .. " " .. hits)
