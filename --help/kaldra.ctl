Unix_Board Yes
Address 2:341/27
BBS_Name Nodo Boreal
SQ_Path squish.cfg
Fido_Path fidonet.na
O_Enter 1
O_Upload 2
O_Reply 0
Style Squish Echo
Blq_ID []
Renum Days 90
ACS Limited
Area_Division Ecos r34.*
Area_Division Fido fido.*
Area_Division Zona z2.*
Area_Division Locales -$gL
