{"effect": "grayscale", "amountProperty": "_EffectAmount", "defaults": {"_EffectAmount": 1}}
