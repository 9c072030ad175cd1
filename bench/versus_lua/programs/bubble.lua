local a = {}
local seed = 12345
for i = 0, 1999 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  a[i] = seed % 100000
end
for i = 0, 1998 do
  for j = 0, 1998 - i do
    if a[j] > a[j + 1] then
      a[j], a[j + 1] = a[j + 1], a[j]
    end
  end
end
local sum = 0
for i = 0, 1998 do
  if a[i] <= a[i + 1] then sum = sum + 1 end
end
print(sum .. " " .. a[0] .. " " .. a[1999])
