; kaldra.ctl - kaldra en el nodo Unix 2:341/27 (Squish y Maximus para Unix)
Unix_Board Yes
Address 2:341/27
BBS_Name Punto de Encuentro
SQ_Path squish.cfg
Fido_Path fidonet.na
O_Enter 1
O_Upload 2
O_Reply 0
Style Squish Echo
Blq_ID []
Renum Days 90
ACS Normal
Area_Division Ecos r34.*
Area_Division Fido fidonews fidotest linux
Area_Division Locales local.*
