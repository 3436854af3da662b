-- The sprite workload in LÖVE: the same ball, places, tints and spins as the other peers (the same
-- generator), linear filtering like them, one draw a sprite, a present every frame. Prints
-- "peer love N <median ms a frame>" and quits. usage: love bench/peers/love N FRAMES
local n, frames = 1000, 120
local spots, ball, times, frame = {}, nil, {}, 0
local seed = 12345

local function rnd()
  seed = (seed * 1664525 + 1013904223) % 4294967296
  return math.floor(seed / 256) / 16777216
end

function love.load(args)
  n = tonumber(args[1]) or n
  frames = tonumber(args[2]) or frames
  love.graphics.setDefaultFilter("linear", "linear")
  local data = love.image.newImageData(64, 64)
  for y = 0, 63 do
    for x = 0, 63 do
      local d = math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2)
      local a = d < 30 and 1 or (d < 32 and 128 / 255 or 0)
      data:setPixel(x, y, x < 8 and 0 or 1, 1, 1, a)
    end
  end
  ball = love.graphics.newImage(data)
  ball:setFilter("linear", "linear")
  for i = 1, n do
    local s = {}
    s.x = rnd() * 1280; s.y = rnd() * 720; s.angle = rnd() * 360; s.spin = 30 + rnd() * 90
    s.r = math.floor(rnd() * 255) / 255; s.g = math.floor(rnd() * 255) / 255; s.b = math.floor(rnd() * 255) / 255
    s.a = math.floor((0.5 + rnd() * 0.5) * 255) / 255
    spots[i] = s
  end
end

function love.run()
  love.load(love.arg.parseGameArguments(arg))
  return function()
    local t0 = love.timer.getTime()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    local t = frame / 60
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    for i = 1, n do
      local s = spots[i]
      love.graphics.setColor(s.r, s.g, s.b, s.a)
      love.graphics.draw(ball, s.x, s.y, math.rad(s.angle + s.spin * t), 1, 1, 32, 32)
    end
    love.graphics.present()
    frame = frame + 1
    times[#times + 1] = (love.timer.getTime() - t0) * 1000
    if frame >= frames then
      local rest = {}
      for i = 11, #times do rest[#rest + 1] = times[i] end
      table.sort(rest)
      io.write(string.format("peer love %d %.3f\n", n, rest[math.floor(#rest / 2) + 1]))
      io.flush()
      return 0
    end
  end
end
