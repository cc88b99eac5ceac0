; KALDRA.CTL - configuracion de kaldra para el nodo 2:341/5
Address 2:341/5
BBS_Name Centro de Mensajes Castellano
SQ_Path SQUISH.CFG
Fido_Path BACKBONE.NA
ACS Normal
O_Enter 1
O_Upload 2
O_Reply 0
Style Squish Echo
Blq_ID []
Renum Days 60
