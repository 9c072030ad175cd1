var cols: array[0..11] of Integer; count, n: Integer;
function Safe(r, c: Integer): Boolean;
var i: Integer;
begin
  Result := True;
  for i := 0 to r - 1 do
    if (cols[i] = c) or (cols[i] - c = r - i) or (c - cols[i] = r - i) then
    begin
      Result := False;
      Exit;
    end;
end;
procedure Place(r: Integer);
var c: Integer;
begin
  if r = n then begin count := count + 1; Exit; end;
  for c := 0 to n - 1 do
    if Safe(r, c) then
    begin
      cols[r] := c;
      Place(r + 1);
    end;
end;
begin
  n := 10;
  Place(0);
  WriteLn(IntToStr(count));
end.
