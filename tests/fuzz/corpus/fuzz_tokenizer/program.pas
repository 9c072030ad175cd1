program Test;
var a: Integer; s: string;
begin
  a := $1F + 1..2;
  s := 'it''s' + #13#10 + #$41;
  { comment }
  (* another
  *) // line
  if a >= 1.5e+3 then a := a shl 2;
end.
