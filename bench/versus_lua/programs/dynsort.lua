-- Quicksort of an array table, then a checksum.
local function qsort(v, lo, hi)
  local i, j = lo, hi
  local p = v[(lo + hi) // 2]
  repeat
    while v[i] < p do i = i + 1 end
    while v[j] > p do j = j - 1 end
    if i <= j then
      v[i], v[j] = v[j], v[i]
      i = i + 1; j = j - 1
    end
  until i > j
  if lo < j then qsort(v, lo, j) end
  if i < hi then qsort(v, i, hi) end
end

local n = 200000
local a = {}
local seed = 42
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  a[i] = seed % 1000000
end
qsort(a, 0, n - 1)
local sum = 0
for i = 1, n - 1 do
  if a[i - 1] <= a[i] then sum = sum + 1 end
end
print(sum .. " " .. a[0] .. " " .. a[n // 2] .. " " .. a[n - 1])
