{$DEFINE X}
{$IFDEF X} a {$ELSE} b {$ENDIF}
{$I b.inc}
'{$I}' (* {$FOO} *)
{$IFNDEF A}{$IFDEF B}c{$ENDIF}{$ENDIF}
