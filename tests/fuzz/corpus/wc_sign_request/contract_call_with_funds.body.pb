
Å
$/cosmwasm.wasm.v1.MsgExecuteContractœ
-cosmos10xcqpzrky6eff2g52qdye53xkk9jxkvrpq6uqrAcosmos1nc5tatafv6eyq7llkr2gv50ff9e22mnf70qgjlv737ktmt4eswrqez7la9[{"create":{"counterparty":"cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0","amount":"2000"}}*=
8asset/cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0/gold5*
qelm2000