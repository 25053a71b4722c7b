
P
F
/cosmos.crypto.secp256k1.PubKey#
!„ЕV{d@™]>ХЄєeЧ4`HяњхйХЭЏ


qelm250Аљ