
È
*/cosmos.feegrant.v1beta1.MsgGrantAllowance™
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqr-cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu09
'/cosmos.feegrant.v1beta1.BasicAllowance

qelm5000