
„
/norvale.assets.MsgSendNFTf
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrart7"-cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0
k
/norvale.assets.MsgMintNFTM
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrart9:{"a":1}B
qelm100
m
/norvale.assets.MsgCreateClassK
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrartArtP`2j
qelm1000
z
/norvale.assets.MsgCreateTokenX
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrgldGold"GLD(J0R1000b
qelm1000
›
/norvale.assets.MsgMintTokensz
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr7asset/cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr/gld500*
qelm100