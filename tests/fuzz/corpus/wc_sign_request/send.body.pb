
Œ
/cosmos.bank.v1beta1.MsgSendl
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr-cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0
qelm1500thanks