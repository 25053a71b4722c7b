
š
#/cosmos.staking.v1beta1.MsgDelegates
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr4cosmosvaloper1zg69v7ys40x77y352eufp27daufrg4nccr0rfk
qelm1000