-- string.find and string.sub over a long text: look up keys and read the values after them.
local parts = {}
for i = 0, 19999 do
  parts[#parts + 1] = "item" .. i .. "=" .. (i * 7919) % 100000 .. ";"
end
local s = table.concat(parts)
local total = 0
for i = 0, 299 do
  local key = "item" .. (i * 61 + 3) .. "="
  local p = s:find(key, 1, true)
  local v = s:sub(p + #key, p + #key + 4)
  local e = v:find(";", 1, true)
  if e then v = v:sub(1, e - 1) end
  total = total + tonumber(v)
end
print(#s .. " " .. total)
