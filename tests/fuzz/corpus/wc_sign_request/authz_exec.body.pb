
à
/cosmos.authz.v1beta1.MsgExec¾
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrŒ
/cosmos.bank.v1beta1.MsgSendl
-cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr
qelm3000